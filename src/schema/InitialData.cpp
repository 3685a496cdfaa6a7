#include "schema/InitialData.h"

#include "schema/SchemaCheck.h"

namespace gravo::schema {

void addInitialData(SchemaCheck&, const Session&) {}

} // namespace gravo::schema
