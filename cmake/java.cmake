# Java classes compiled by javac into a class folder, which is the VM's class path. A folder
# rather than a jar: the VM then reads plain files and keeps no archive open.
#   arhunt_add_java_classes(<target> <folder variable> SOURCES a.java ...)
function(arhunt_add_java_classes target folderVar)
  cmake_parse_arguments(J "" "" "SOURCES" ${ARGN})
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}-classes)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}
    COMMAND ${Java_JAVAC_EXECUTABLE} --release 11 -Xlint:all -Werror -d ${folder} ${J_SOURCES}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${J_SOURCES}
    COMMENT "Compiling the Java classes of ${target}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${stamp})
  set(${folderVar} ${folder} PARENT_SCOPE)
endfunction()
