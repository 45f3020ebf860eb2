#pragma once
// The application installs itself into every game layer below it: the hosts those layers
// call up through, the creation-table factories of the layers above the object manager, and
// the managers the levels use (the physical world, the scene loaders and the item drops).
class Application;

//! The hosts and the creation-table factories; at application start, before any level.
void InstallApplicationHosts(Application* app);
//! The managers' links, once the application has made its managers and has a device.
void LinkApplicationManagers(Application* app);
//! Every host and link goes back to "none"; at quit, before the managers are deleted.
void UninstallApplicationHosts();
//! The application the hosts are installed for; null when none is.
Application* GetApplicationHostsOwner();
