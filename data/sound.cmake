# Songs and sound samples: MIDI songs from the note texts in sound/*.song, and every sample from
# the synthesis recipes in sound/samples.txt, into the game's sound folder.
set(SONG_NAMES title wilderness combat edit)
set(SOUND_OUTPUTS)
foreach(song ${SONG_NAMES})
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/sound/${song}.song)
  set(out ${GAME_DIR}/sound/${song}.mid)
  add_custom_command(OUTPUT ${out}
    COMMAND songgen ${source} ${out}
    DEPENDS songgen ${source}
    COMMENT "Writing song ${song}.mid")
  list(APPEND SOUND_OUTPUTS ${out})
endforeach()

# One run writes all sixteen samples; the tool checks that it makes exactly the names the game
# loads, so this list and the game's table cannot drift apart unnoticed.
set(SAMPLE_NAMES die1 die2 die3 die4 die5 die6 miss1 parry1 hitbludge1 hitslash1 hitgore1
    title_remove title_place button title_cut title_scratch)
set(sample_outputs)
foreach(sample ${SAMPLE_NAMES})
  list(APPEND sample_outputs ${GAME_DIR}/sound/${sample}.wav)
endforeach()
add_custom_command(OUTPUT ${sample_outputs}
  COMMAND samplegen ${CMAKE_CURRENT_SOURCE_DIR}/sound/samples.txt ${GAME_DIR}/sound
  DEPENDS samplegen ${CMAKE_CURRENT_SOURCE_DIR}/sound/samples.txt
  COMMENT "Writing sound samples")
list(APPEND SOUND_OUTPUTS ${sample_outputs})
list(APPEND GAME_DATA_OUTPUTS ${SOUND_OUTPUTS})
