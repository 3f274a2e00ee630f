# dorader_library(<folder> [NAME <name>] LIBS ...): every .cpp/.h directly in
# <folder> becomes the static library dorader_<folder>. A nested folder
# ("scheduler/window") gives its target a name of its own with NAME
# (dorader_<name>). Sources are globbed so that adding a module to a folder
# needs no edit here.
function(dorader_library folder)
  cmake_parse_arguments(ARG "" "NAME" "LIBS" ${ARGN})
  set(name ${folder})
  if(ARG_NAME)
    set(name ${ARG_NAME})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  add_library(dorader_${name} STATIC ${srcs})
  target_include_directories(dorader_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(dorader_${name} PUBLIC ${ARG_LIBS})
endfunction()

# dorader_tests(<folder> [NAME <name>] MAIN <main> LIBS ...): one GoogleTest
# program per test file in tests/<folder>, named test_<folder>_<file>
# (test_<name>_<file> for a nested folder given a NAME), each run by ctest
# under the offscreen platform and linking the layer's test main
# dorader_testmain_<main> and the libraries it tests. A test that drives more
# names them in dorader_test_libs_<program> and a test main of its own in
# dorader_test_main_<program>, set before the call; the gtest names of the
# tests that save pictures of the windows go in dorader_test_screenshots_<program>.
function(dorader_tests folder)
  cmake_parse_arguments(ARG "" "NAME;MAIN" "LIBS" ${ARGN})
  set(name ${folder})
  if(ARG_NAME)
    set(name ${ARG_NAME})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  foreach(t ${tests})
    get_filename_component(stem ${t} NAME_WE)
    set(exe test_${name}_${stem})
    set(main ${ARG_MAIN})
    if(DEFINED dorader_test_main_${exe})
      set(main ${dorader_test_main_${exe}})
    endif()
    add_executable(${exe} ${t})
    target_link_libraries(${exe} PRIVATE dorader_testmain_${main} ${ARG_LIBS} ${dorader_test_libs_${exe}})
    # The tests that save pictures of the windows (dorader_test_screenshots_<program>)
    # carry the label "screenshot" besides.
    set(shots "")
    foreach(shot ${dorader_test_screenshots_${exe}})
      list(APPEND shots ${shot} "*/${shot}/*")
    endforeach()
    list(JOIN shots ":" shots)
    if(shots)
      gtest_discover_tests(${exe}
        DISCOVERY_MODE PRE_TEST TEST_FILTER "-${shots}"
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
      gtest_discover_tests(${exe}
        DISCOVERY_MODE PRE_TEST TEST_FILTER "${shots}" TEST_LIST ${exe}_SCREENSHOTS
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 LABELS screenshot)
    else()
      gtest_discover_tests(${exe}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
    endif()
  endforeach()
endfunction()
