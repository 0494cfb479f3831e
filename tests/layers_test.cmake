# The layers' rule, checked on the sources:
# - a folder includes only the folders at or below its own layer, so the
#   include graph between folders has no circle and no arrow back up;
# - inside the engine's folders and show/, the files (a file and its header
#   counted as one) stand in the order below, lowest first, and include only
#   those below them: no include runs back up or in a circle inside a folder;
# - no file outside tracer/ names a member that the block renderer keeps to
#   itself (its private section): the renderer is called, not reached into;
# - the engine (core to tracer) includes no header of SDL, FLTK or FFmpeg,
#   and FFmpeg's headers are included only by the capture module in
#   output/ffmpeg/, which the program loads when it records.
# A folder's subfolders belong to its layer.
# Run as: cmake -DSOURCE=<top> -P layers_test.cmake
set(ALLOWED_core core)
set(ALLOWED_surface core surface)
set(ALLOWED_geometry core surface geometry)
set(ALLOWED_tracer core surface geometry tracer)
set(ALLOWED_platform core platform)
set(ALLOWED_display core surface geometry tracer platform display)
set(ALLOWED_scenes core surface geometry tracer scenes)
set(ALLOWED_show core surface geometry tracer platform display scenes show)
set(ALLOWED_output core surface geometry tracer platform display scenes show output)
set(ALLOWED_app core surface geometry tracer platform display scenes show output app)
# The web build's entry stands beside the program: it uses the show and the
# benchmark as the program does, and answers for the platform's boxes itself.
set(ALLOWED_web core surface geometry tracer platform display scenes show output web)
set(ENGINE core surface geometry tracer)
set(FOLDERS core surface geometry tracer platform display scenes show output app web)

# The files of each ordered folder, lowest first. A new file takes its place
# here: above what it includes, below what includes it.
set(ORDERED_FOLDERS core surface geometry tracer show)
set(ORDER_core vecmath pointerlist fileerror datafolder)
set(ORDER_surface randomgenerator gradientnoise texture normaltable bumpmap bumpmapbitmap bumpmapmovingwater)
set(ORDER_geometry
  hitlist querycontext originslots material cameraview          # records and the view
  primitive sphere plane cylinder                               # the interface and the leaves
  csgbounds csgbase csgunion csginter csgdiff                   # the combinations
  operandquery csgqueries csgboundfinder flatcsg                # their queries, bounds and flat form
  objectcreator)
set(ORDER_tracer
  tracecontext pixelsample rayoffsets rendersettings                  # what a trace carries
  picture colorlanes blockfill samplecache renderpool picturepasses   # pictures, fills, the grid, threads
  camera camerapath light textureregistry searchtables scene          # the scene and its frame set-up
  shading renderer flares                                             # what draws a scene
  sceneframe)                                                         # a scene's frame from start to end
set(ORDER_show
  show_table settings frame_pacer frame_times music show_clock keyboard_control key_list notices timeline
  show autosize demo)

# What the block renderer keeps to itself: the names declared in the private
# section of its class.
file(READ ${SOURCE}/tracer/renderer.h renderer_header)
string(FIND "${renderer_header}" "class ORV_blockRenderer" class_at)
string(SUBSTRING "${renderer_header}" ${class_at} -1 renderer_class)
string(FIND "${renderer_class}" "private:" private_at)
string(FIND "${renderer_class}" "\n};" class_end)
math(EXPR private_length "${class_end} - ${private_at}")
string(SUBSTRING "${renderer_class}" ${private_at} ${private_length} renderer_private)
string(REGEX REPLACE "//[^\n]*" "" renderer_private "${renderer_private}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*[ \t]*[;(=]" declared "${renderer_private}")
set(RENDERER_PRIVATE "")
foreach(name ${declared})
  string(REGEX REPLACE "[ \t]*[;(=]$" "" name "${name}")
  list(APPEND RENDERER_PRIVATE ${name})
endforeach()
list(REMOVE_DUPLICATES RENDERER_PRIVATE)
list(REMOVE_ITEM RENDERER_PRIVATE void bool int float double const)  # types in the declarations
if(NOT RENDERER_PRIVATE)
  message(FATAL_ERROR "tracer/renderer.h: no private section of ORV_blockRenderer found")
endif()
list(JOIN RENDERER_PRIVATE "|" renderer_private_names)

set(faults "")
foreach(folder ${FOLDERS})
  file(GLOB_RECURSE files ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.cpp)
  if(NOT files)
    list(APPEND faults "${folder}/ holds no source file")
  endif()
  list(FIND ORDERED_FOLDERS ${folder} ordered)
  foreach(file ${files})
    file(RELATIVE_PATH name ${SOURCE} ${file})
    get_filename_component(unit ${file} NAME_WE)
    get_filename_component(directory ${name} DIRECTORY)
    set(place -1)
    if(NOT ordered EQUAL -1 AND directory STREQUAL folder)
      list(FIND ORDER_${folder} ${unit} place)
      if(place EQUAL -1)
        list(APPEND faults "${name} has no place in ${folder}/'s order (tests/layers_test.cmake)")
      endif()
    endif()
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*\"([a-z_]+)/")
        set(target ${CMAKE_MATCH_1})
        list(FIND ALLOWED_${folder} ${target} found)
        if(found EQUAL -1)
          list(APPEND faults "${name} includes ${target}/ (above or beside its layer): ${line}")
        endif()
      endif()
      # Inside an ordered folder: only what stands below (or the file's own header).
      if(NOT place EQUAL -1 AND line MATCHES "#[ \t]*include[ \t]*\"${folder}/([A-Za-z0-9_]+)\\.")
        set(included ${CMAKE_MATCH_1})
        list(FIND ORDER_${folder} ${included} included_place)
        if(NOT included STREQUAL unit AND (included_place EQUAL -1 OR included_place GREATER place))
          list(APPEND faults "${name} includes ${folder}/${included}, which stands above it in ${folder}/'s order: ${line}")
        endif()
      endif()
      list(FIND ENGINE ${folder} inEngine)
      if(NOT inEngine EQUAL -1 AND line MATCHES "#[ \t]*include[ \t]*<(SDL|FL/|libav|libsw|libopenmpt|ft2build|png)")
        list(APPEND faults "${name} is engine code but includes ${line}")
      endif()
      if(line MATCHES "#[ \t]*include[ \t]*<(libav|libsw)" AND NOT name MATCHES "^output/ffmpeg/")
        list(APPEND faults "${name} includes FFmpeg outside the capture module: ${line}")
      endif()
    endforeach()
    # Outside tracer/: nothing the renderer keeps to itself.
    if(NOT folder STREQUAL "tracer")
      file(STRINGS ${file} reaching REGEX "[Rr]enderer[A-Za-z0-9_]*(\\(\\))?[ \t]*(\\.|->)[ \t]*(${renderer_private_names})([^A-Za-z0-9_]|$)")
      foreach(line ${reaching})
        # A statement's end splits the line into list items: the piece after it is no line of its own.
        string(STRIP "${line}" line)
        if(line STREQUAL "")
          continue()
        endif()
        list(APPEND faults "${name} names a member the renderer keeps to itself: ${line}")
      endforeach()
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "The layers' rule is broken:\n  ${text}")
endif()
message(STATUS "Every folder includes only its own layer and those below it, the ordered folders only what "
               "stands below, and only tracer/ reaches into the renderer")
