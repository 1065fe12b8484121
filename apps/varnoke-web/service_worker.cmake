# Writes the page's service worker into the site folder: the template with each file
# of the site and the SHA-256 digest of its bytes, by which the worker knows every
# file of its build, and a version that is a digest of those and of the template, so
# that a build with any change gets a cache of its own.
# Usage: cmake -DSITE=folder -DFILES=a|b|... -DTEMPLATE=sw.js.in -P service_worker.cmake
string(REPLACE "|" ";" files "${FILES}")
file(SHA256 ${TEMPLATE} digests)
set(entries "")
foreach(file IN LISTS files)
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "\n${file} ${digest}")
  list(APPEND entries "  ['${file}', '${digest}']")
endforeach()
list(JOIN entries ",\n" VARNOKE_SITE_FILES)
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 VARNOKE_SITE_VERSION)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
