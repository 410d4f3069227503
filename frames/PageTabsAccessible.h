#pragma once

// Assistive technology sees a page-tab list with one page tab per tab, hidden ones marked invisible.
void InstallPageTabsAccessibility();
