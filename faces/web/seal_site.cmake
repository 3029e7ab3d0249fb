# Seals the built site: writes its service worker (sw.js) from sw.js.in with
# the list of the site's files and a version made of their contents, so that a
# browser sees a new version exactly when a file of the site changed.
#
#   cmake -DSITE=DIR -DTEMPLATE=sw.js.in -P seal_site.cmake
get_filename_component(SITE ${SITE} ABSOLUTE)
file(GLOB files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(sums "")
set(list "")
foreach(f ${files})
  if(IS_DIRECTORY ${SITE}/${f})
    continue()
  endif()
  file(SHA256 ${SITE}/${f} sum)
  string(APPEND sums "${f} ${sum}\n")
  if(list)
    string(APPEND list ", ")
  endif()
  string(APPEND list "\"${f}\"")
endforeach()
string(SHA256 version "${sums}")
string(SUBSTRING ${version} 0 16 OSTREL_SITE_VERSION)
set(OSTREL_SITE_FILES "${list}")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
