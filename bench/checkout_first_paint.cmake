# checkout-first-paint: the packages sheet's payment page against a bare web view, under Xvfb,
# with the fake's TLS authority trusted through an NSS database in a private home.
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Qml Quick QuickControls2 WebEngineQuick)
find_program(VELMORA_BENCH_XVFB_RUN xvfb-run)
find_program(VELMORA_BENCH_CERTUTIL certutil)
if(VELMORA_BENCH_XVFB_RUN AND VELMORA_BENCH_CERTUTIL)
  add_executable(bench_checkout_first_paint ${CMAKE_CURRENT_LIST_DIR}/checkout_first_paint.cpp)
  target_include_directories(bench_checkout_first_paint PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(bench_checkout_first_paint PRIVATE
    velmora_qml_modules velmora_app_state velmora_fake_service velmora_core
    Qt6::Quick Qt6::QuickControls2 Qt6::WebEngineQuick)
  target_compile_definitions(bench_checkout_first_paint PRIVATE
    VELMORA_XVFB_RUN="${VELMORA_BENCH_XVFB_RUN}" VELMORA_CERTUTIL="${VELMORA_BENCH_CERTUTIL}")
  velmora_warnings(bench_checkout_first_paint)
endif()
