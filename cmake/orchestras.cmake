# The 32 algorithm orchestras. make_udo writes dx7.udo from the engine's
# files in src/engine/, joined in the order below (each defines what the
# later ones use), with the definitions of the numbers it shares with the
# writers (score/instrument_fields.h, orchestra/udo_constants.h) in place
# of its marker lines; that file is embedded in dx7sco_core (rebuilt when
# either changes) and installed, and make_orchestras writes alg01.orc ..
# alg32.orc into the build folder, installed with the tool.
add_executable(make_udo src/orchestra/make_udo.cpp)
target_include_directories(make_udo PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(make_udo PRIVATE dx7sco_warnings)
set(DX7SCO_UDO_SOURCES)
foreach(part IN ITEMS
    head constants envelope levels operators oscillators pitch_envelope lfo clock keys
    settings programs controls mix notes playing voice channels)
  list(APPEND DX7SCO_UDO_SOURCES ${PROJECT_SOURCE_DIR}/src/engine/${part}.udo)
endforeach()
set(DX7SCO_UDO ${PROJECT_BINARY_DIR}/generated/dx7.udo)
add_custom_command(
  OUTPUT ${DX7SCO_UDO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated
  COMMAND make_udo ${DX7SCO_UDO} ${DX7SCO_UDO_SOURCES}
  DEPENDS make_udo ${DX7SCO_UDO_SOURCES}
  COMMENT "Writing dx7.udo"
  VERBATIM)
set(DX7SCO_UDO_CPP ${PROJECT_BINARY_DIR}/generated/udo_text.cpp)
add_custom_command(
  OUTPUT ${DX7SCO_UDO_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${DX7SCO_UDO} -DOUTPUT=${DX7SCO_UDO_CPP}
          -DNAME=kDx7UdoText -DHEADER=orchestra/udo_text.h
          -P ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
  DEPENDS ${DX7SCO_UDO} ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
  COMMENT "Embedding dx7.udo"
  VERBATIM)
# The generated text is compiled on its own, outside the linters' reach: it
# is the .udo file, not code anyone wrote.
add_library(dx7sco_udo_text OBJECT ${DX7SCO_UDO_CPP})
target_include_directories(dx7sco_udo_text PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(dx7sco_core PRIVATE dx7sco_udo_text)

add_executable(make_orchestras src/orchestra/make_orchestras.cpp)
target_link_libraries(make_orchestras PRIVATE dx7sco_core dx7sco_warnings)

set(DX7SCO_ORCHESTRA_DIR ${PROJECT_BINARY_DIR}/orchestras)
set(DX7SCO_ORCHESTRAS)
foreach(n RANGE 1 32)
  string(REGEX REPLACE "^([0-9])$" "0\\1" nn ${n})
  list(APPEND DX7SCO_ORCHESTRAS ${DX7SCO_ORCHESTRA_DIR}/alg${nn}.orc)
endforeach()
add_custom_command(
  OUTPUT ${DX7SCO_ORCHESTRAS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DX7SCO_ORCHESTRA_DIR}
  COMMAND make_orchestras ${DX7SCO_ORCHESTRA_DIR}
  DEPENDS make_orchestras
  COMMENT "Writing the 32 orchestras into ${DX7SCO_ORCHESTRA_DIR}"
  VERBATIM)
add_custom_target(orchestras ALL DEPENDS ${DX7SCO_ORCHESTRAS})
install(FILES ${DX7SCO_ORCHESTRAS} DESTINATION ${CMAKE_INSTALL_DATADIR}/dx7sco/orchestras)
# The opcodes themselves, for instruments of one's own.
install(FILES ${DX7SCO_UDO} DESTINATION ${CMAKE_INSTALL_DATADIR}/dx7sco)
