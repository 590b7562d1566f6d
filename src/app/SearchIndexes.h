#pragma once
// PrepareSearchIndexes: the start-up step that gives an older database the indexes it lacks.
class QWidget;

// Creates the search indexes an older database lacks, on an attachment of its own while the
// window keeps repainting; a progress line shows when it takes more than a moment. Whatever
// fails is logged and tried again at the next start: it never stops a login.
void PrepareSearchIndexes(QWidget *parent);
