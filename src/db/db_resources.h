#pragma once
// Makes the schema and demo files compiled into est_db readable under ":/est/db".
namespace est {
void ensureDbResources();
}
