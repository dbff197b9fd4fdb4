#pragma once

#include "platform/ui/BuscaDialog.h"

// What a caller of the city lookup implements to take the chosen city.
class RecebeCidade
{
public:
    virtual ~RecebeCidade() = default;
    virtual void recebe_cidade(const QString& nome, int id) = 0;
};

// "Localizar Cidade": the cities of one state.
class TBuscaCidForm : public ui::BuscaDialog
{
    Q_OBJECT
public:
    explicit TBuscaCidForm(RecebeCidade* receptor, QWidget* parent = nullptr);

    // The state whose cities are listed, set by the caller.
    QString uff;

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    bool entrega(const QVariantMap& linha) override;

private:
    RecebeCidade* receptor_;
};

void busca_cidade(RecebeCidade* receptor, const QString& uf, QWidget* parent = nullptr);
