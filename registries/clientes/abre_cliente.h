#pragma once

// How another feature opens the client editor, without its form.

#include <QString>

class QWidget;

// What an opener that is editing a document implements to take the client just saved.
class ClienteGravado
{
public:
    virtual ~ClienteGravado() = default;
    virtual void cliente_gravado(const QString& cod, const QString& razao) = 0;
};

// Opens the editor on a client (0: a new one) modally and frees it; true when it was saved.
bool abre_cadastro_cliente(int idcliente, ClienteGravado* receptor = nullptr, QWidget* parent = nullptr);
