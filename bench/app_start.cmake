# app-start: the timed start of the application and its bare-window baseline.
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Qml Quick)
add_executable(app_start_baseline ${CMAKE_CURRENT_LIST_DIR}/app_start_baseline.cpp)
target_link_libraries(app_start_baseline PRIVATE Qt6::Gui Qt6::Qml Qt6::Quick)
velmora_warnings(app_start_baseline)
add_dependencies(bench_app_start velmora velmora-fake-service app_start_baseline)
# app-start-filled: the helper that seeds the restored session and times the repository's
# disk load of the catalogues, with the application's own configuration.
add_executable(app_start_catalogues ${CMAKE_CURRENT_LIST_DIR}/app_start_catalogues.cpp
  ${PROJECT_SOURCE_DIR}/app/demo_options.cpp ${PROJECT_SOURCE_DIR}/app/demo_options.h)
target_link_libraries(app_start_catalogues PRIVATE velmora_core velmora_allocator)
velmora_warnings(app_start_catalogues)
target_link_libraries(bench_app_start PRIVATE velmora_demo_run)
add_dependencies(bench_app_start app_start_catalogues)
