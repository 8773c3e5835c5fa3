# Writes the manual page OUTPUT from the template TEMPLATE with the version
# VERSION, naming ORCHESTRAS as the folder of the installed orchestras. Its
# minus signs are escaped, so that man prints the path as it is typed.
# Included at configure time for the build folder's page and at install
# time, when the prefix installed into is known.
string(REPLACE "-" "\\-" DX7SCO_ORCHESTRAS_PATH "${ORCHESTRAS}")
set(PROJECT_VERSION "${VERSION}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
