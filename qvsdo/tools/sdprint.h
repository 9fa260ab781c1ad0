// The catalogue notation of a loaded soft definition, for review: keywords,
// decimal ids, hexadecimal kinds and styles, [optional words], blocks and
// COND branches indented. Sections print by kind, in the kind's order.
#pragma once

#include <string>

class QvSoftObjDef;

std::string QvPrintDefinition(const QvSoftObjDef& rDef);
