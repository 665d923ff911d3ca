import QtQuick
import Velmora.Components

// The progress indicator of a button whose action runs.
ProgressSpinner {}
