# Run by `cmake --install`: writes the desktop entry with the program's installed path, so that the
# menu and the autostart folder start it whether or not <prefix>/bin is on the PATH.
# Expects DATROVIX_DESKTOP_TEMPLATE and DATROVIX_DESKTOP_WORK (a folder in the build tree).
set(program "${CMAKE_INSTALL_PREFIX}/bin/datrovix")
set(DATROVIX_TRY_EXEC "${program}")

# Exec takes a quoted argument where the path holds anything but plain characters: inside the quotes
# \ " ` $ are escaped with a backslash, and every backslash is doubled again as the file's strings are.
set(DATROVIX_EXEC "${program}")
if(program MATCHES [=[[^A-Za-z0-9/._+-]]=])
  string(REPLACE [[\]] [[\\]] quoted "${program}")
  string(REPLACE [["]] [[\"]] quoted "${quoted}")
  string(REPLACE [[`]] [[\`]] quoted "${quoted}")
  string(REPLACE [[$]] [[\$]] quoted "${quoted}")
  string(REPLACE [[%]] [[%%]] quoted "${quoted}")
  set(DATROVIX_EXEC "\"${quoted}\"")
  string(REPLACE [[\]] [[\\]] DATROVIX_EXEC "${DATROVIX_EXEC}")
  string(REPLACE [[\]] [[\\]] DATROVIX_TRY_EXEC "${DATROVIX_TRY_EXEC}")
endif()

# A folder per prefix: installs into two prefixes at once do not write over each other's entry.
string(MD5 key "${CMAKE_INSTALL_PREFIX}")
set(entry "${DATROVIX_DESKTOP_WORK}/${key}/datrovix.desktop")
configure_file("${DATROVIX_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${entry}")
