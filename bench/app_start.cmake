# app-start: the timed start of the application and its bare-window baseline.
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Qml Quick)
add_executable(app_start_baseline ${CMAKE_CURRENT_LIST_DIR}/app_start_baseline.cpp)
target_link_libraries(app_start_baseline PRIVATE Qt6::Gui Qt6::Qml Qt6::Quick)
velmora_warnings(app_start_baseline)
add_dependencies(bench_app_start velmora velmora-fake-service app_start_baseline)
