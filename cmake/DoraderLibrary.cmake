# dorader_library(<folder> LIBS ...): every .cpp/.h directly in <folder> becomes
# the static library dorader_<folder>. Sources are globbed so that adding a
# module to a folder needs no edit here.
function(dorader_library folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  add_library(dorader_${folder} STATIC ${srcs})
  target_include_directories(dorader_${folder} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(dorader_${folder} PUBLIC ${ARG_LIBS})
endfunction()

# dorader_test(<folder>): one GoogleTest program per test file in tests/<folder>,
# named test_<folder>_<file>, each run by ctest under the offscreen platform.
function(dorader_tests folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  foreach(t ${tests})
    get_filename_component(stem ${t} NAME_WE)
    set(exe test_${folder}_${stem})
    add_executable(${exe} ${t})
    target_link_libraries(${exe} PRIVATE dorader_testmain ${ARG_LIBS})
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
  endforeach()
endfunction()
