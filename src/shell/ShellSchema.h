#pragma once

// Registers the users, rights, groups and programs tables (with the shipped
// groups and programs) with the database layer; they are created when a
// database connects.
void RegisterShellSchema();
