// Compiles as a source of the evaluator: the evaluator and the runtime helpers are in its view.
#include "evaluator/evaluator.h"
#include "runtime/vb_runtime.h"
