# cmake --install: the program, the engine and the resource tree go into one
# folder, as they sit in the build tree, with a command in bin/ pointing at the
# program; then the installation is registered (the identifier "insguid" that
# the program's installation check reads).
set(VEXO_INSTALL_DIR "lib/vexo" CACHE STRING "Folder of the program and its resources, below the prefix")
set(VEXO_REGISTER_DIR "" CACHE STRING
    "System config folder that receives the installation identifier; empty: the first of XDG_CONFIG_DIRS, else /etc/xdg")

if(TARGET Vexo)
  install(TARGETS Vexo Clipconv
          RUNTIME DESTINATION ${VEXO_INSTALL_DIR}
          LIBRARY DESTINATION ${VEXO_INSTALL_DIR})
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${VEXO_INSTALL_DIR}
          PATTERN "make-sample.sh" EXCLUDE)
  install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/register-install.sh DESTINATION ${VEXO_INSTALL_DIR})
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(CREATE_LINK \"../${VEXO_INSTALL_DIR}/Vexo\" \"\${bin}/vexo\" SYMBOLIC)
    if(DEFINED ENV{DESTDIR} AND NOT \"\$ENV{DESTDIR}\" STREQUAL \"\")
      message(STATUS \"Staged install: run ${VEXO_INSTALL_DIR}/register-install.sh on the target machine\")
    else()
      execute_process(COMMAND \"${CMAKE_SOURCE_DIR}/scripts/register-install.sh\" ${VEXO_REGISTER_DIR}
                      RESULT_VARIABLE result)
      if(NOT result EQUAL 0)
        message(WARNING \"The installation could not be registered; run scripts/register-install.sh with the rights to write the system config folder\")
      endif()
    endif()")
endif()
