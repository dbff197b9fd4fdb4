#pragma once

#include <QDialog>

class QLineEdit;

namespace chat {

// "Configurações": the nickname and the relay's address in batepapo.ini. A new nickname
// counts from the next message; a new address from the next start.
class TConfigForm : public QDialog
{
    Q_OBJECT
public:
    explicit TConfigForm(const QString& arquivoIni, QWidget* parent = nullptr);

    void gravar();

private:
    QString ini_;
    QLineEdit* apelido_;
    QLineEdit* ip_;
};

} // namespace chat
