// The words a player reads on the match HUD and the result screen, in the six languages
// (0 Turkish, 1 English, 2 German, 3 Russian, 4 French, 5 Italian), gathered from the game's
// one words table (words.cpp), where a translator edits them beside the menu's.
#pragma once

namespace sk::content {

struct HudWords {
  const char* leave;
  const char* yes;
  const char* no;
  const char* keeperHint;  // while a tap on the goal still makes the keeper dive
  // The striker's hint while the controls are live, for each set of controls: with or without
  // the curve slider, and with a power bar to hold or a plain tap ("Test yourself").
  const char* strikerHintHoldCurve;
  const char* strikerHintHold;
  const char* strikerHintTapCurve;
  const char* strikerHintTap;
  const char* aim;
  const char* curve;
  const char* shoot;
  /// The opponent's name where no handle is drawn (training), on the strip and the result.
  const char* opponent;
  // The banner of a shot's moment, and the mark and skip hint of its instant replay.
  const char* goal;
  const char* saved;
  const char* missed;
  const char* replay;
  const char* skipReplay;
};

/// The words for a language index; an index outside 0-5 reads as English.
const HudWords& WordsFor(int language);

}  // namespace sk::content
