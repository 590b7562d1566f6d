#pragma once
// RequireRight: the access rule every command of the main window applies before its screen opens.
#include <QString>

class QWidget;

enum class Access { Free, Right, Master, Authorise };

// Free opens at once; Right needs the operator's bit or another user's authorisation; Master
// and Authorise always ask another user ("Operação Restrita"). A refusal is told with
// `deniedText`. Returns true when the screen may open.
bool RequireRight(Access access, int bit, QWidget *parent,
                  const QString &deniedText = QStringLiteral("Acesso não autorizado"), bool resetAuthorized = true);
