# Writes the page's service worker into the site folder: the template with the list
# of the site's files and a version that is a digest of their bytes.
# Usage: cmake -DSITE=folder -DFILES=a|b|... -DTEMPLATE=sw.js.in -P service_worker.cmake
string(REPLACE "|" ";" files "${FILES}")
set(digests "")
foreach(file IN LISTS files)
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
endforeach()
list(TRANSFORM files PREPEND "'" OUTPUT_VARIABLE quoted)
list(TRANSFORM quoted APPEND "'")
list(JOIN quoted ", " VARNOKE_SITE_FILES)
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 VARNOKE_SITE_VERSION)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
