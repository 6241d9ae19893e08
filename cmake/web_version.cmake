# cmake -DSITE=<site folder> -DPAGE=<web/index.html> -P web_version.cmake
# Writes SITE/index.html with @BUILD_VERSION@ replaced by a short hash of the files the page
# loads, so that their URLs change whenever one of them does and a browser may keep them for good.
set(version_files eighteen_web.js eighteen_web.wasm eighteen_web.data renderer.js services.js
    shell.js)
set(hashes "")
foreach(f ${version_files})
  if(NOT EXISTS "${SITE}/${f}")
    message(FATAL_ERROR "web version: ${SITE}/${f} is missing")
  endif()
  file(SHA256 "${SITE}/${f}" h)
  string(APPEND hashes "${h}  ${f}\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 12 version)

file(READ "${PAGE}" page)
string(FIND "${page}" "@BUILD_VERSION@" at)
if(at EQUAL -1)
  message(FATAL_ERROR "web version: ${PAGE} has no @BUILD_VERSION@ to fill in")
endif()
string(REPLACE "@BUILD_VERSION@" "${version}" page "${page}")
# Written beside, then moved: a server never sends half a page.
file(WRITE "${SITE}/index.html.tmp" "${page}")
file(RENAME "${SITE}/index.html.tmp" "${SITE}/index.html")
