// Must not compile as a source of the evaluator: the evaluator sees only evaluator/ and runtime/.
#include "platform/gdi/gdi.h"
