# One object library per source unit, so that the shared library and the
# program compile the very same modules.
#
#   varnak_unit(<target> SOURCES <files...> [DEPS <targets...>])
#
# creates an OBJECT library <target> whose usage requirements (include path,
# dependencies) travel with it.
function(varnak_unit target)
  cmake_parse_arguments(U "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${target} OBJECT ${U_SOURCES})
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/quillet>)
  target_link_libraries(${target} PUBLIC ${U_DEPS} PRIVATE varnak_warnings)
endfunction()

# varnak_test(<name> SOURCES <files...> DEPS <targets...>)
# One GoogleTest executable, its cases registered with ctest.
function(varnak_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main varnak_warnings)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
