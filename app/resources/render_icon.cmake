# Renders one icon template in one tone: cmake -DSVG=... -DOUT=... -DCOLOR=#rrggbb -DBG=#rrggbb
cmake_policy(VERSION 3.25)
# -DSIZE=px -DRSVG=rsvg-convert -P render_icon.cmake. The templates name their colours @C@
# (the tone) and @BG@ (the fill a cut-out shows through), so one drawing serves every tone.
file(READ "${SVG}" text)
string(REPLACE "@C@" "${COLOR}" text "${text}")
string(REPLACE "@BG@" "${BG}" text "${text}")
file(WRITE "${OUT}.svg" "${text}")
execute_process(COMMAND "${RSVG}" -w ${SIZE} -h ${SIZE} "${OUT}.svg" -o "${OUT}"
                RESULT_VARIABLE result)
file(REMOVE "${OUT}.svg")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "rsvg-convert failed for ${SVG}")
endif()
