// The media conversion library: turns a WAV recording into a voice block
// file and a fax TIFF into a fax block file, the forms in which the server
// stores voice and fax records. The block files are described in BLOCKS.md
// beside the library's sources.
#pragma once

#ifdef QBXCD_BUILD
#define QBXCD_API __declspec(dllexport)
#else
#define QBXCD_API __declspec(dllimport)
#endif

// Results; 0 is success. Only the ranges are the callers' business: 43875
// and 43828-43841 say the input is of a format the library does not take,
// every other code that it is unreadable or damaged, or that the call
// itself was wrong.
enum {
    QBXCD_OK = 0,

    QBXCD_WAV_UNREADABLE = 43870,    // the WAV file cannot be opened or read
    QBXCD_WAV_NOT_RIFF = 43871,      // not a RIFF file of form "WAVE"
    QBXCD_WAV_DAMAGED = 43872,       // truncated, or chunks that contradict each other
    QBXCD_WAV_WRITE = 43873,         // the block file cannot be written
    QBXCD_WAV_ARGUMENT = 43874,      // a path missing, or an unknown encoding, level or version
    QBXCD_WAV_UNSUPPORTED = 43875,   // not 8 kHz mono PCM (8 or 16 bits) or G.711
    QBXCD_WAV_TOO_LARGE = 43876,     // over the library's size limit

    QBXCD_TIFF_UNREADABLE = 43820,   // the TIFF file cannot be opened or read
    QBXCD_TIFF_NOT_TIFF = 43821,     // no TIFF header
    QBXCD_TIFF_DAMAGED = 43822,      // truncated, offsets outside the file, a loop of pages
    QBXCD_TIFF_WRITE = 43823,        // the block file cannot be written
    QBXCD_TIFF_ARGUMENT = 43824,     // a path missing, or an unknown version
    QBXCD_TIFF_TOO_LARGE = 43825,    // over the library's size limit

    // Unsupported TIFF files, by reason.
    QBXCD_TIFF_COMPRESSION = 43828,  // neither CCITT Group 3 nor Group 4
    QBXCD_TIFF_BITS = 43829,         // more than one bit per sample
    QBXCD_TIFF_SAMPLES = 43830,      // more than one sample per pixel
    QBXCD_TIFF_PHOTOMETRIC = 43831,  // neither white-is-zero nor black-is-zero
    QBXCD_TIFF_TILED = 43832,        // tiles instead of strips
    QBXCD_TIFF_PLANAR = 43833,       // planes stored separately
    QBXCD_TIFF_FILL_ORDER = 43834,   // a bit order other than 1 or 2
    QBXCD_TIFF_WIDTH = 43835,        // a page width outside 1-4864 pixels
    QBXCD_TIFF_ROWS = 43836,         // a page height outside 1-32767 rows
    QBXCD_TIFF_UNCOMPRESSED = 43837, // the CCITT uncompressed mode is used
    QBXCD_TIFF_PAGES = 43838,        // more than 250 pages
    QBXCD_TIFF_BIGTIFF = 43839,      // the 64-bit TIFF variant
    // 43840 and 43841 are not given.
};

// The arguments the server link passes.
#define QBXCD_ENCODING_PCM16 1  // 16-bit linear samples
#define QBXCD_ENCODING_MULAW 2  // G.711 mu-law, the server's voice encoding
#define QBXCD_BLOCK_VERSION 1

extern "C" {

// Converts an 8 kHz mono WAV file (8- or 16-bit PCM, G.711 mu-law or
// A-law) into a voice block file of the encoding, its loudness brought to
// the level (RMS, in dB below full scale, -60 to 0) as far as that does not
// clip. The block file is written only on success.
QBXCD_API int __cdecl QBxcdWavToVoiceblk(const char* lpszWavPath, const char* lpszBlockPath, int encoding,
                                         double level, int version);
// Converts a bilevel TIFF file of CCITT Group 3 or Group 4 pages into a fax
// block file; the pages' coded data is carried over unchanged. The block
// file is written only on success.
QBXCD_API int __cdecl QBxcdTiff2Faxblk(const char* lpszTiffPath, const char* lpszBlockPath, int version);
}
