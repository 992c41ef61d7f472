#pragma once

// The ids of the core messages that the program sends and answers. Commands lie below 0x1000 and stop
// at the first hook that answers; properties (0x1000 to 0x2000) carry the operation in Param1 (low 16
// bits 0 read, 1 write; the high 16 bits an index) and point Param2 at the value; events (0x2001 to
// 0xFFFF) reach every hook; registered names get ids from 0x10000.

#include "RTL.Types.h"

// ---- Commands ----
// Param1 = a command: S_OK when it is available.
inline constexpr Integer OVIXM_COMMAND_AVAILABLE = 1;
// Param2 = the text to show (nil hides it); Param1 0 hides it after a while, 1 keeps it.
inline constexpr Integer OVIXM_NOTIFICATION = 3;
inline constexpr Integer OVIXM_ABOUT = 6;
inline constexpr Integer OVIXM_VISUALIZATION_NEXT = 12;
inline constexpr Integer OVIXM_VISUALIZATION_PREVIOUS = 13;
inline constexpr Integer OVIXM_VISUALIZATION_START = 57;
inline constexpr Integer OVIXM_VISUALIZATION_STOP = 58;

// ---- Properties (Singles unless marked) ----
inline constexpr Integer OVIXP_VOLUME = 4097;
inline constexpr Integer OVIXP_MUTE = 4098; // Integer
inline constexpr Integer OVIXP_BALANCE = 4099;
inline constexpr Integer OVIXP_CHORUS = 4100;
inline constexpr Integer OVIXP_ECHO = 4101;
inline constexpr Integer OVIXP_ENHANCER = 4102;
inline constexpr Integer OVIXP_FLANGER = 4103;
inline constexpr Integer OVIXP_REVERB = 4104;
inline constexpr Integer OVIXP_PITCH = 4105;
inline constexpr Integer OVIXP_SPEED = 4106;
inline constexpr Integer OVIXP_TEMPO = 4107;
inline constexpr Integer OVIXP_TRUE_BASS = 4108;
inline constexpr Integer OVIXP_EQUALIZER_PREAMP = 4109;  // dB
inline constexpr Integer OVIXP_EQUALIZER_ENABLED = 4110; // Integer
inline constexpr Integer OVIXP_EQUALIZER_BAND = 4111;    // dB; the band in the high 16 bits of Param1
inline constexpr Integer OVIXP_PLAYBACK_STATE = 4112;    // Integer: 0 stopped, 1 paused, 2 playing
inline constexpr Integer OVIXP_POSITION = 4113;          // seconds
inline constexpr Integer OVIXP_DURATION = 4114;          // seconds
inline constexpr Integer OVIXP_COUNTDOWN_DISPLAY = 4120; // Integer
// Answered by the core itself with 0.
inline constexpr Integer OVIXP_CORE_RESERVED = 4126;
inline constexpr Integer OVIXP_VISUALIZATION_FULL_SCREEN = 4127; // Integer
inline constexpr Integer OVIXP_BUFFERING = 4128;
inline constexpr Integer OVIXP_AUTO_EQUALIZER = 4132; // Integer
inline constexpr Integer OVIXP_SELECTION = 4133;      // two Singles: start, finish

// ---- Events ----
// Param1 = a command whose availability changed.
inline constexpr Integer OVIXE_COMMAND_STATE_CHANGED = 8193;
inline constexpr Integer OVIXE_SETTINGS_APPLIED = 8194;
inline constexpr Integer OVIXE_TRACK_STARTED = 8195;
inline constexpr Integer OVIXE_TRACK_STARTED_AGAIN = 8196;
inline constexpr Integer OVIXE_TRACK_FINISHED = 8197;
// Param1: 0 stopped, 1 paused, 2 playing.
inline constexpr Integer OVIXE_PLAYBACK_STATE_CHANGED = 8198;
// Param1 = the property, Param2 its new value.
inline constexpr Integer OVIXE_PROPERTY_CHANGED = 8199;
// The options dialog's frames were added or removed.
inline constexpr Integer OVIXE_OPTIONS_FRAMES_CHANGED = 8200;
// A frame of the options dialog was modified; Param1 1 when the change needs administrator rights.
inline constexpr Integer OVIXE_OPTIONS_FRAME_MODIFIED = 8201;
inline constexpr Integer OVIXE_VISUALIZATION_CHANGED = 8203;
// Param1 = stars, Param2 = the file name.
inline constexpr Integer OVIXE_RATING_CHANGED = 8204;
inline constexpr Integer OVIXE_RATINGS_RESET = 8206;
// The position moved; a position tick (8213) follows.
inline constexpr Integer OVIXE_POSITION_CHANGED = 8208;
inline constexpr Integer OVIXE_LANGUAGE_CHANGED = 8209;
inline constexpr Integer OVIXE_NOTIFICATIONS_ALLOWED = 8210;
// The core shuts down: services release what they hold and drop pending requests.
inline constexpr Integer OVIXE_SHUTDOWN = 8211;
inline constexpr Integer OVIXE_PLAYING_FILE_INFO_CHANGED = 8212;
inline constexpr Integer OVIXE_POSITION_TICK = 8213;
// Param2 = the preset name or nil.
inline constexpr Integer OVIXE_EQUALIZER_PRESET_CHANGED = 8214;
