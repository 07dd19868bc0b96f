#pragma once

// Registers the tables of printing and report templates with the database
// layer; they are created when a database connects.
void RegisterReportsSchema();
