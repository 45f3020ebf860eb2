#pragma once
// The world's interactive objects enter the object manager's creation table here.
namespace Interactives
{
//! Installs the factories of the triggers, exits, traps, doors, containers, quest objects and
//! spawn objects; true when every row took its factory.
bool InstallFactories();
} // namespace Interactives
