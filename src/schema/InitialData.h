#pragma once

namespace gravo {
class Session;
}

namespace gravo::schema {
class SchemaCheck;

// Registers the rows a new database starts with beyond the admin group and
// holder (filled in the start that creates their table).
void addInitialData(SchemaCheck& check, const Session& s);

} // namespace gravo::schema
