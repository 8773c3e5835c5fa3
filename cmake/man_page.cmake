# Writes the manual page OUTPUT from the template TEMPLATE with the version
# VERSION, naming ORCHESTRAS as the folder of the installed orchestras, and
# the folder above it as that of the opcodes. Its minus signs are escaped, so
# that man prints the paths as they are typed.
# Included at configure time for the build folder's page and at install
# time, when the prefix installed into is known.
string(REPLACE "-" "\\-" DX7SCO_ORCHESTRAS_PATH "${ORCHESTRAS}")
get_filename_component(share "${ORCHESTRAS}" DIRECTORY)
string(REPLACE "-" "\\-" DX7SCO_SHARE_PATH "${share}")
set(PROJECT_VERSION "${VERSION}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
