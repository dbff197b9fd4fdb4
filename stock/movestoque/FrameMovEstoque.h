#pragma once

#include "platform/ui/ListaFrame.h"

class QButtonGroup;
class QMenu;

// "Movimentação de Estoque": every stock movement of the company, whatever wrote it, searched by
// dates, status, type and a text field, sorted on the server by the column clicked. Manual
// entries and exits are typed here ("Cadastrar"), any movement reopened, deleted (with its lots
// and serials) or its lots seen.
class TFrameMovEstoque : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFrameMovEstoque(QWidget* parent = nullptr);

    // "Cadastrar" > "Entrada de Mercadoria" / "Saída de Mercadoria".
    void cadastraTipo(const QString& tipo);
    void lotes();
    // "por Tipo:": 0 entries and exits, 1 entries only, 2 exits only.
    void setTipo(int i);

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant& id) override;
    QVariantMap carrega(const QVariant& id) override;
    bool confirmaExclusao(const QVariantMap& registro) override;
    void exclui(const QVariant& id) override;
    QColor corLinha(const QVariantMap& linha) const override;

private:
    QString tipoNovo_;
    QButtonGroup* tipos_;
    QMenu* menuCadastrar_;
};
