# The layers of the library folders (cmake/Layers.txt), read once: the level
# and the kind (data, window, driver) of every folder named there.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/Layers.txt dorader_layer_lines)
set(dorader_layer_index 0)
set(dorader_layer_folders "")
foreach(line ${dorader_layer_lines})
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" words "${line}")
  list(POP_FRONT words kind)
  if(NOT kind MATCHES "^(data|window|driver)$" OR NOT words)
    message(FATAL_ERROR "cmake/Layers.txt: the line \"${line}\" is no level")
  endif()
  foreach(folder ${words})
    if(DEFINED dorader_layer_level_${folder})
      message(FATAL_ERROR "cmake/Layers.txt names ${folder} twice")
    endif()
    set(dorader_layer_level_${folder} ${dorader_layer_index})
    set(dorader_layer_kind_${folder} ${kind})
    list(APPEND dorader_layer_folders ${folder})
  endforeach()
  math(EXPR dorader_layer_index "${dorader_layer_index} + 1")
endforeach()
set_property(GLOBAL PROPERTY DORADER_LIBRARIES "")

# dorader_library(<folder> [NAME <name>] LIBS ...): every .cpp/.h directly in
# <folder> becomes the static library dorader_<folder>. A nested folder
# ("scheduler/window") gives its target a name of its own with NAME
# (dorader_<name>). Sources are globbed so that adding a module to a folder
# needs no edit here. The folder must be a data or window folder of
# cmake/Layers.txt; a data library links no window toolkit, and
# dorader_check_layers() holds every library's LIBS to the libraries below it.
function(dorader_library folder)
  cmake_parse_arguments(ARG "" "NAME" "LIBS" ${ARGN})
  set(name ${folder})
  if(ARG_NAME)
    set(name ${ARG_NAME})
  endif()
  if(NOT DEFINED dorader_layer_level_${folder} OR dorader_layer_kind_${folder} STREQUAL "driver")
    message(FATAL_ERROR "dorader_library(${folder}): ${folder} is no library folder of cmake/Layers.txt")
  endif()
  if(dorader_layer_kind_${folder} STREQUAL "data")
    foreach(lib ${ARG_LIBS})
      if(lib MATCHES "^Qt6::(Widgets|Gui|PrintSupport|OpenGL|Svg|Multimedia|Qml|Quick|WebEngine)")
        message(FATAL_ERROR "dorader_library(${folder}): a library of the data links ${lib}")
      endif()
    endforeach()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  add_library(dorader_${name} STATIC ${srcs})
  target_include_directories(dorader_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(dorader_${name} PUBLIC ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY DORADER_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY DORADER_LIBRARY_FOLDER_${name} ${folder})
  set_property(GLOBAL PROPERTY DORADER_LIBRARY_LIBS_${name} ${ARG_LIBS})
endfunction()

# Once every library is declared: each links only libraries of a lower level
# (and of the data, if it is one), and every data and window folder of
# cmake/Layers.txt has its library.
function(dorader_check_layers)
  get_property(libraries GLOBAL PROPERTY DORADER_LIBRARIES)
  set(declared "")
  foreach(name ${libraries})
    get_property(folder GLOBAL PROPERTY DORADER_LIBRARY_FOLDER_${name})
    get_property(libs GLOBAL PROPERTY DORADER_LIBRARY_LIBS_${name})
    list(APPEND declared ${folder})
    foreach(lib ${libs})
      if(NOT lib MATCHES "^dorader_(.+)$")
        continue()
      endif()
      get_property(below GLOBAL PROPERTY DORADER_LIBRARY_FOLDER_${CMAKE_MATCH_1})
      if(NOT below)
        message(FATAL_ERROR "dorader_library(${folder}) links ${lib}, which is no library of the program")
      endif()
      if(NOT dorader_layer_level_${below} LESS dorader_layer_level_${folder})
        message(FATAL_ERROR "dorader_library(${folder}) links ${lib} (${below}/), "
                            "which is not below it in cmake/Layers.txt")
      endif()
    endforeach()
  endforeach()
  foreach(folder ${dorader_layer_folders})
    if(NOT dorader_layer_kind_${folder} STREQUAL "driver" AND NOT folder IN_LIST declared)
      message(FATAL_ERROR "cmake/Layers.txt names ${folder}, which has no dorader_library()")
    endif()
  endforeach()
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
    # A test program of the data: a data main and libraries of the data only.
    set(data_program OFF)
    if(main IN_LIST dorader_data_test_mains)
      set(data_program ON)
      foreach(lib ${ARG_LIBS} ${dorader_test_libs_${exe}})
        if(lib MATCHES "^dorader_(.+)$")
          get_property(folder GLOBAL PROPERTY DORADER_LIBRARY_FOLDER_${CMAKE_MATCH_1})
          if(NOT dorader_layer_kind_${folder} STREQUAL "data")
            set(data_program OFF)
          endif()
        elseif(lib MATCHES "^Qt6::")
          set(data_program OFF)
        endif()
      endforeach()
    endif()
    if(data_program)
      set_property(GLOBAL APPEND PROPERTY DORADER_DATA_TEST_PROGRAMS ${exe})
    endif()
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
