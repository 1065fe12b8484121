// The varnoke program in a web page: the editor on the web host, its files in the
// page's storage.
#include <emscripten.h>

#include "hosts/web/web_host.h"
#include "platform/files/file_names.h"
#include "platform/host/host.h"
#include "shell/startup.h"

EM_JS(void, webProgramEnded, (int status), { Module.varnoke.programEnded(status); });

int main() {
  static WebHost webHost;
  platform::setHost(webHost);
  // The page mounted its storage there and loaded it before the program started.
  setFileRoot("/varnoke");
  const int status = runProgram();
  webProgramEnded(status);
  return status;
}
