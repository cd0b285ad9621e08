#pragma once
// The note store's operations, as the command table calls them.

#include "files/assets.hpp"
#include "files/listing.hpp"
#include "files/note_text.hpp"
#include "files/read_many.hpp"
#include "files/records.hpp"
#include "files/saving.hpp"
