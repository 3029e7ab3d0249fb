# The Windows program: one file with its C++ runtime built in (only SDL2.dll
# beside it), a windowed program (no console window of its own).
target_link_options(ostrel PRIVATE -static)
set_target_properties(ostrel PROPERTIES WIN32_EXECUTABLE ON)
if(TARGET ostrel_tests)
  target_link_options(ostrel_tests PRIVATE -static)
endif()
