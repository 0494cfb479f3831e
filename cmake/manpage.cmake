# Writes the manual page (section 6) from the program's --help text.
#   cmake -DPROGRAM=path/to/orvanel2 -DOUTPUT=orvanel2.6 -DVERSION=2.0.0 -P manpage.cmake
# The help text's layout: "Usage: ..." first, then the description; a line
# without indentation that ends in ':' opens a section; "  TERM  text" (two
# spaces or more between) is an entry, deeper indented lines continue it;
# other indented lines are running text.
cmake_minimum_required(VERSION 3.16)  # lists keep their empty elements (blank lines)

execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()

# roff escapes: backslashes and hyphens (text lines starting with a dot or
# an apostrophe get a zero-width escape where they are written).
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
# CMake lists split at ';' and group at brackets: keep both out of the way.
string(REPLACE ";" "@SEMICOLON@" help "${help}")
string(REPLACE "[" "@OPEN@" help "${help}")
string(REPLACE "]" "@CLOSE@" help "${help}")
string(REGEX REPLACE "\n$" "" help "${help}")
string(REPLACE "\n" ";" lines "${help}")

# The first line is the usage, the first sentence after it names the program.
list(POP_FRONT lines usage)
list(GET lines 0 first)
string(REGEX REPLACE "\\. .*" "" summary "${first}")
# Its first letter in lower case (the NAME line reads "orvanel2 - a ...").
# Cut and joined: CMake's REGEX REPLACE would match "^." at every position.
string(SUBSTRING "${summary}" 0 1 initial)
string(SUBSTRING "${summary}" 1 -1 rest)
string(TOLOWER "${initial}" initial)
set(summary "${initial}${rest}")
string(REGEX REPLACE "^Usage: ([^ ]+) ?" "" arguments "${usage}")

# A line of running text, safe from being read as a request.
function(text_line out line)
  if(line MATCHES "^[.']")
    set(line "\\&${line}")
  endif()
  set(${out} "${line}\n" PARENT_SCOPE)
endfunction()

set(page ".TH ORVANEL2 6 \"\" \"Orvanel II ${VERSION}\" \"Games\"\n")
string(APPEND page ".SH NAME\norvanel2 \\- ${summary}\n")
string(APPEND page ".SH SYNOPSIS\n.B orvanel2\n${arguments}\n")
string(APPEND page ".SH DESCRIPTION\n")
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    string(APPEND page ".PP\n")
  elseif(line MATCHES "^([^ ].*):$")
    string(TOUPPER "${CMAKE_MATCH_1}" title)
    string(APPEND page ".SH ${title}\n")
  elseif(line MATCHES "^   +(.*)$")
    text_line(text "${CMAKE_MATCH_1}")
    string(APPEND page "${text}")
  elseif(line MATCHES "^  (.*[^ ])  +([^ ].*)$")
    set(term "${CMAKE_MATCH_1}")
    set(text "${CMAKE_MATCH_2}")
    if(term MATCHES "^(\\\\-\\\\-[^ ]+) (.+)$")
      # An option with its value: the option bold, the value italic.
      set(term "\\fB${CMAKE_MATCH_1}\\fR \\fI${CMAKE_MATCH_2}\\fR")
    else()
      set(term "\\fB${term}\\fR")
    endif()
    text_line(text "${text}")
    string(APPEND page ".TP\n${term}\n${text}")
  else()
    string(REGEX REPLACE "^ +" "" line "${line}")
    text_line(text "${line}")
    string(APPEND page "${text}")
  endif()
endforeach()

# A paragraph break right before a section heading is the heading's own.
string(REPLACE ".PP\n.SH" ".SH" page "${page}")
string(REPLACE "@SEMICOLON@" ";" page "${page}")
string(REPLACE "@OPEN@" "[" page "${page}")
string(REPLACE "@CLOSE@" "]" page "${page}")
file(WRITE ${OUTPUT} "${page}")
