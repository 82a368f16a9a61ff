# The game's pictures: artgen paints every picture that data/art/pictures.txt lists into
# ${GAME_DIR}/art/ (part textures into art/texture/). The outputs are read from the table itself,
# so a new line there is a new declared output; they are painted again only when the tool or one
# of its sources changes.
set(ART_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/art)
set(ART_SOURCES ${ART_SOURCE_DIR}/pictures.txt ${ART_SOURCE_DIR}/palette.txt ${ART_SOURCE_DIR}/icons.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ART_SOURCE_DIR}/pictures.txt)

set(ART_OUTPUTS)
file(STRINGS ${ART_SOURCE_DIR}/pictures.txt art_lines)
foreach(line ${art_lines})
  if(line MATCHES "^([A-Za-z0-9_/]+)[ \t]")
    list(APPEND ART_OUTPUTS ${GAME_DIR}/art/${CMAKE_MATCH_1}.bmp)
  endif()
endforeach()

add_custom_command(
  OUTPUT ${ART_OUTPUTS}
  COMMAND artgen ${ART_SOURCE_DIR} ${GAME_DIR}/art
  DEPENDS artgen ${ART_SOURCES}
  COMMENT "Painting the game's pictures"
  VERBATIM)
list(APPEND GAME_DATA_OUTPUTS ${ART_OUTPUTS})
