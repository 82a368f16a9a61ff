# The five font pictures, drawn by fontgen from the Liberation faces; they change only when the
# tool does.
set(FONT_PICTURES text_xl text_l text_m text_s text_fixed)
set(FONT_PICTURE_FILES)
foreach(name ${FONT_PICTURES})
  list(APPEND FONT_PICTURE_FILES ${GAME_DIR}/art/${name}.bmp)
endforeach()
add_custom_command(OUTPUT ${FONT_PICTURE_FILES}
  COMMAND fontgen ${GAME_DIR}/art
  DEPENDS fontgen
  COMMENT "Drawing the font pictures"
  VERBATIM)
list(APPEND GAME_DATA_OUTPUTS ${FONT_PICTURE_FILES})
