// The form framework and the system's controls.
