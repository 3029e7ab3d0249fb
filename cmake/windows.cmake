# The Windows program and its zip (included by CMakeLists.txt on Windows).
#
# ostrel.exe is one file with its C++ runtime built in (only SDL2.dll beside
# it), a windowed program (no console window of its own: it prints to the
# console it was started from), with the game's emblem as its icon.
enable_language(RC)
set(out ${CMAKE_BINARY_DIR}/generated)
add_custom_command(
  OUTPUT ${out}/ostrel.ico
  COMMAND grhtool ico ${out}/emblem.grh ${out}/ostrel.ico 16 24 32 48 64 256
  DEPENDS grhtool ${out}/window_icon.cpp
  COMMENT "Drawing the program's icon")
string(REPLACE "." "," version_words "${PROJECT_VERSION}.0")
file(WRITE ${out}/ostrel.rc.in "1 ICON \"ostrel.ico\"
1 VERSIONINFO
FILEVERSION ${version_words}
PRODUCTVERSION ${version_words}
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"041004B0\"
    BEGIN
      VALUE \"FileDescription\", \"Ostrel: fly a rocket from the Earth to the Moon\"
      VALUE \"FileVersion\", \"${PROJECT_VERSION}\"
      VALUE \"ProductName\", \"Ostrel\"
      VALUE \"ProductVersion\", \"${PROJECT_VERSION}\"
      VALUE \"OriginalFilename\", \"ostrel.exe\"
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x0410, 1200
  END
END
")
configure_file(${out}/ostrel.rc.in ${out}/ostrel.rc COPYONLY)
set_source_files_properties(${out}/ostrel.rc PROPERTIES OBJECT_DEPENDS ${out}/ostrel.ico)
target_sources(ostrel PRIVATE ${out}/ostrel.rc)
# Stripped, and without the time of the build in its header: the same sources
# give the same program.
set(OSTREL_WINDOWS_LINK -static -s -Wl,--no-insert-timestamp)
target_link_options(ostrel PRIVATE ${OSTREL_WINDOWS_LINK})
set_target_properties(ostrel PROPERTIES WIN32_EXECUTABLE ON)
# SDL2.dll beside the program, for the tests that run it in the build folder.
add_custom_command(TARGET ostrel POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:SDL2::SDL2> $<TARGET_FILE_DIR:ostrel>)
if(TARGET ostrel_tests)
  target_link_options(ostrel_tests PRIVATE ${OSTREL_WINDOWS_LINK})
endif()

# ostrel-VERSION-windows-x64.zip: one folder of that name holding the program,
# SDL2.dll, the shipped files in data/, the README and the licence, and the
# licences of what the program is built with (SDL2, zlib, the mingw-w64
# runtime, GCC's runtime libraries). cmake --build --preset windows --target windows_zip
set(zip_name ostrel-${PROJECT_VERSION}-windows-x64)
get_directory_property(release_date DIRECTORY ${CMAKE_SOURCE_DIR}/packaging DEFINITION OSTREL_RELEASE_DATE)
set(stage ${CMAKE_BINARY_DIR}/zip/${zip_name})
set(licenses
  ${OSTREL_WINDOWS_DEPS}/share/licenses/SDL2/LICENSE.txt SDL2.txt
  /usr/share/doc/libz-mingw-w64-dev/copyright zlib.txt
  /usr/share/doc/mingw-w64-x86-64-dev/copyright mingw-w64-runtime.txt
  /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright gcc-runtime.txt
  ${CMAKE_SOURCE_DIR}/packaging/copyright Ostrel.txt)
set(copies)
while(licenses)
  list(POP_FRONT licenses from to)
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy ${from} ${stage}/licenses/${to})
endwhile()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/${zip_name}.zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/data ${stage}/licenses
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:ostrel> $<TARGET_FILE:SDL2::SDL2> ${stage}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${OSTREL_DATA_DIR} ${stage}/data
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/README.md ${stage}/README.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE ${stage}/LICENSE.txt
  ${copies}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${CMAKE_BINARY_DIR}/${zip_name}.zip
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip
          ${CMAKE_COMMAND} -E tar cf ${CMAKE_BINARY_DIR}/${zip_name}.zip --format=zip
          --mtime=${release_date} ${zip_name}
  DEPENDS ostrel ostrel_data ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
  COMMENT "Packing ${zip_name}.zip")
add_custom_target(windows_zip DEPENDS ${CMAKE_BINARY_DIR}/${zip_name}.zip)
