# velmora_add_qml_module(target URI ... VERSION ... SOURCES ... QML_FILES ...): qt_add_qml_module
# with what the QML tooling needs to compile a module's bindings to C++. qmlcachegen compiles a
# binding only over types it can see: our C++ types build on Qt Quick's (DEPENDENCIES), and our
# other modules are found in the build tree's qml/ folder (IMPORT_PATH).
function(velmora_add_qml_module target)
  qt_add_qml_module(${target} ${ARGN}
    DEPENDENCIES QtQuick
    IMPORT_PATH ${CMAKE_BINARY_DIR}/qml)
endfunction()
