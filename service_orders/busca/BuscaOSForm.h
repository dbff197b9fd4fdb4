#pragma once

#include "platform/ui/BuscaDialog.h"

#include <functional>

class QCheckBox;
namespace ui { class DateEdit; }

// "Localizar Ordem de Serviço": the company's orders by number, client code or client name,
// registered on a day (today unless untouched); hands the chosen order's number back.
class TBuscaOSForm : public ui::BuscaDialog
{
    Q_OBJECT
public:
    explicit TBuscaOSForm(QWidget* parent = nullptr);

    // The chosen order's NORDEM; empty when none was chosen.
    const QString& numero() const { return numero_; }
    QCheckBox* porData() const { return porData_; }
    ui::DateEdit* data() const { return data_; }

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    bool entrega(const QVariantMap& linha) override;

private:
    QCheckBox* porData_;
    ui::DateEdit* data_;
    QString numero_;
};

// Shows the order lookup modally; the chosen order's number, or empty.
QString busca_ordem_servico(QWidget* parent = nullptr);

// The service-order fields the equipment lookups fill.
struct EquipamentoEscolhido
{
    QString descricao, nserie, voltagem, marca, campo1, campo2, campo3;
};
class RecebeEquipamento
{
public:
    virtual ~RecebeEquipamento() = default;
    // Whether the order is being edited or inserted (nothing is copied otherwise).
    virtual bool editandoOS() const = 0;
    // The client's unit ("Equip. do Cliente"): every field; then the focus goes to the serial.
    virtual void recebe_equipamento(const EquipamentoEscolhido& e) = 0;
    // An equipment name: the description only.
    virtual void recebe_descricao_equipamento(const QString& descricao) = 0;
};

// The client's registered equipment (its caption is set by the caller).
class TBuscaEquipForm : public ui::BuscaDialog
{
    Q_OBJECT
public:
    TBuscaEquipForm(RecebeEquipamento* receptor, const QString& codcli, QWidget* parent = nullptr);
    QString codcli;

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    bool entrega(const QVariantMap& linha) override;
    void showEvent(QShowEvent* e) override;

private:
    RecebeEquipamento* receptor_;
    bool pesquisou_ = false;
};

// "Localizar Equipamento": the company's equipment names.
class TBuscaEquipOSForm : public ui::BuscaDialog
{
    Q_OBJECT
public:
    explicit TBuscaEquipOSForm(RecebeEquipamento* receptor, QWidget* parent = nullptr);

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    bool entrega(const QVariantMap& linha) override;
    void showEvent(QShowEvent* e) override;

private:
    RecebeEquipamento* receptor_;
    bool pesquisou_ = false;
};
