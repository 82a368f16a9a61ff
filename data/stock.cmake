# The stock definition files of the default universe: every stock/<name>.<ext>.json source
# becomes stock/<name>.<ext> in the game folder, written and checked by one stockbuild run.
file(GLOB STOCK_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/stock/*.json)
set(STOCK_OUTPUTS)
foreach(source ${STOCK_SOURCES})
  get_filename_component(file ${source} NAME)
  string(REGEX REPLACE "\\.json$" "" file ${file})
  list(APPEND STOCK_OUTPUTS ${GAME_DIR}/stock/${file})
endforeach()
option(STOCK_UNIVERSE_CHECKS "Check the whole stock universe after building its files" ON)
set(STOCK_BUILD_FLAGS)
if(NOT STOCK_UNIVERSE_CHECKS)
  set(STOCK_BUILD_FLAGS --files-only)
endif()
if(STOCK_OUTPUTS)
  add_custom_command(OUTPUT ${STOCK_OUTPUTS}
    COMMAND ${CMAKE_COMMAND} -E env VESSMARK_MSGBOX=log $<TARGET_FILE:stockbuild> ${STOCK_BUILD_FLAGS}
            ${CMAKE_CURRENT_SOURCE_DIR}/stock ${GAME_DIR}
    DEPENDS stockbuild ${STOCK_SOURCES}
    COMMENT "Writing the stock definition files")
  list(APPEND GAME_DATA_OUTPUTS ${STOCK_OUTPUTS})
endif()
