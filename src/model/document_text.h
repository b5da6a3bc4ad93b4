#pragma once

// The reader, the writer and the UTF-8 decoding together, for the sources that
// still ask for all three by this name. New code includes the header of what
// it uses: model/document_reader.h, model/document_writer.h or
// model/utf8_text.h.
#include "model/document_reader.h"
#include "model/document_writer.h"
#include "model/utf8_text.h"
