#pragma once

#include "chat/mensagem.h"

#include <QTcpSocket>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace chat {

// "Chat - Marvo Divezuro": the conversation as the relay sends it back, and the line to type
// in. The connection to the address of batepapo.ini opens once, at start; any socket error
// says "Servidor não iniciado!" and ends the program.
class TChatCliForm : public QWidget
{
    Q_OBJECT
public:
    explicit TChatCliForm(const QString& arquivoIni, quint16 porta = kPorta, QWidget* parent = nullptr);

    QTcpSocket Cliente;

    void enviar();
    void configuracoes();

Q_SIGNALS:
    // After the error box: the program ends.
    void encerrado();

protected:
    bool eventFilter(QObject* o, QEvent* e) override; // Enter in the input sends

private:
    void recebe();
    void falha();

    QString ini_;
    QPlainTextEdit* conversa_;
    QPlainTextEdit* entrada_;
    bool falhou_ = false;
};

} // namespace chat
