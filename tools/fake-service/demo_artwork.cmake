# Draws the demo run's artwork: posters (600 × 900 JPEG), channel logos (400 × 400 PNG with
# transparency) and hero pictures (1920 × 1080 JPEG), each a gradient with a label, so the
# browsing screens show pictures without reaching outside the machine.
# cmake -DOUT=dir -DCONVERT=convert -DFONTS=dir -P demo_artwork.cmake
cmake_policy(VERSION 3.25)
file(MAKE_DIRECTORY "${OUT}")
set(bold "${FONTS}/Inter-Bold.otf")
set(regular "${FONTS}/Inter-Regular.otf")
set(tops "#6d2a4a" "#2a4a6d" "#4a6d2a" "#6d4a2a" "#2a6d63" "#512a6d")

function(run)
  execute_process(COMMAND ${CONVERT} ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "convert failed: ${ARGN}")
  endif()
endfunction()

foreach(i RANGE 1 12)
  math(EXPR c "${i} % 6")
  list(GET tops ${c} top)
  run(-size 600x900 "gradient:${top}-#161418" -gravity center
      -font ${bold} -fill "#F9F6F3" -pointsize 60 -annotate +0-40 "Film ${i}"
      -font ${regular} -fill "#B8B1B6" -pointsize 26 -annotate +0+30 "VELMORA DEMO"
      -quality 85 "${OUT}/poster-${i}.jpg")
endforeach()
foreach(i RANGE 1 8)
  math(EXPR c "${i} % 6")
  list(GET tops ${c} top)
  run(-size 400x400 xc:none -fill "${top}" -draw "roundrectangle 30,110 370,290 40,40"
      -gravity center -font ${bold} -fill white -pointsize 72 -annotate +0+0 "TV ${i}"
      "${OUT}/logo-${i}.png")
endforeach()
foreach(i RANGE 1 4)
  math(EXPR c "${i} % 6")
  list(GET tops ${c} top)
  run(-size 1920x1080 "gradient:${top}-#100f11" -gravity west
      -font ${bold} -fill "#F9F6F3" -pointsize 120 -annotate +140-40 "Vitrin ${i}"
      -font ${regular} -fill "#B8B1B6" -pointsize 40 -annotate +146+70 "VELMORA DEMO"
      -quality 85 "${OUT}/hero-${i}.jpg")
endforeach()
file(WRITE "${OUT}/stamp" "")
