// The voice player: records a voice item on the server. The stand-in has no
// user interface and no microphone: it takes the recording its settings name,
// or else its own stand-in sound (a second of a 440 Hz tone), converts it
// into a voice block and writes it with the file-transfer component's
// SendRecord as the item's record.
//
// Settings, in the environment of the calling process (test programs that
// run side by side never share it):
//   QV_QVPLAYER_RECORDING  the WAV file that stands for what was recorded
//                          (none: the stand-in sound)
//   QV_QVPLAYER_FAULT      "fail": every call answers 60 and sends nothing;
//                          "throw": every call throws std::runtime_error, as
//                          the player may
//   QV_VOXHAVEN_TRACE      the server components' trace, to which each call
//                          appends a line; the password token is never in it
#pragma once

#include <stdint.h>

#ifdef QVPLAYER_BUILD
#define QVPLAYER_API __declspec(dllexport)
#else
#define QVPLAYER_API __declspec(dllimport)
#endif

extern "C" {

// Records item itemId (a record id: the caller adds 20000 for a fax item's
// confirmation) of the multimedia file on the server, for the session of the
// user that the password token opens. The stand-in's server finds a session
// by its context id, or by the token that the password encoder made of the
// password of the login that made it (the launcher's designer gets that
// token). A recording is voice, so
// the record's kind is voice whatever the media type. 0 when the record was
// written; 71 when the recording's format is not taken, 57 when it is
// unreadable or damaged, 60 when the record could not be written.
QVPLAYER_API int __cdecl QvfsdPlayer_RecordVoice(int16_t itemId, int16_t mediaType, const char* lpszMisaPath,
                                                 const char* lpszServer, const char* lpszUserId,
                                                 const char* lpszPasswordToken, const char* lpszSmtpAddress);
}
