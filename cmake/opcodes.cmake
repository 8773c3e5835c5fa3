# libdx7opcodes: the DX7 engine as native Csound opcodes, a plugin that
# Csound loads from its plugin folder (Debian: libcsound64-dev's plugin
# headers to build). Built into plugins/ of the build folder, where dx7sco
# run from the build folder loads it; installed into Csound's plugin folder,
# where csound and an installed dx7sco find it.
# Csound 6 (double samples) looks in lib/<multiarch>/csound/plugins64-6.0 of
# its prefix on Debian, lib/csound/plugins64-6.0 where there is no multiarch.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(plugin_lib "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
else()
  set(plugin_lib "lib")
endif()
set(DX7SCO_CSOUND_PLUGIN_DIR "${plugin_lib}/csound/plugins64-6.0" CACHE STRING
  "Where libdx7opcodes is installed: Csound 6's plugin folder, under the prefix")
add_library(dx7opcodes MODULE
  src/opcodes/envelopes.cpp
  src/opcodes/modulation.cpp
  src/opcodes/note_setup.cpp
  src/opcodes/operators.cpp
  src/opcodes/oscillators.cpp
  src/opcodes/plugin.cpp)
target_include_directories(dx7opcodes PRIVATE src)
target_include_directories(dx7opcodes SYSTEM PRIVATE ${DX7SCO_CSOUND_INCLUDE_DIR}/csound)
target_link_libraries(dx7opcodes PRIVATE dx7sco_warnings)
# The csound program is built without sanitizers: a plugin built with them
# could not load into it, so the plugin leaves them out.
target_compile_options(dx7opcodes PRIVATE -fno-sanitize=all)
target_link_options(dx7opcodes PRIVATE -fno-sanitize=all)
set_target_properties(dx7opcodes PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/plugins
  CXX_VISIBILITY_PRESET hidden)
install(TARGETS dx7opcodes LIBRARY DESTINATION ${DX7SCO_CSOUND_PLUGIN_DIR})
