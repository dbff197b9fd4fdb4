#pragma once

#include "platform/ui/BuscaDialog.h"
#include "registries/servicos/servicos.h"

// What a caller of the service lookup implements to take the chosen service.
class RecebeServico
{
public:
    virtual ~RecebeServico() = default;
    virtual void recebe_servico(const ServicoEscolhido& servico) = 0;
};

// "Localizar Serviço": the company's services by description or by the end of their code.
class TBuscaServForm : public ui::BuscaDialog
{
    Q_OBJECT
public:
    explicit TBuscaServForm(RecebeServico* receptor, QWidget* parent = nullptr);

    QString variavel; // the caller's tag: "os" a service line, "osterc" an outsourced-service line

    // The caller may fill the search box and search before the lookup shows.
    void pesquisa(const QString& texto);
    // Hides the three price columns.
    void escondePrecos();

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    bool entrega(const QVariantMap& linha) override;
    void showEvent(QShowEvent* e) override;

private:
    RecebeServico* receptor_;
    bool semPrecos_ = false;
};

// Creates the lookup with its tag, shows it modally and frees it; the receiver is called at
// most once. A non-empty `texto` is searched before the lookup shows.
void busca_servico(RecebeServico* receptor, const QString& variavel, const QString& texto = QString(),
                   QWidget* parent = nullptr);
