#pragma once

#include "platform/ui/EditorRegistro.h"
#include "registries/clientes/abre_cliente.h"

class CaixaCidade;
class QComboBox;
class QLineEdit;
class QTabWidget;
namespace ui { class EditorLinhas; }
namespace consultas { class PainelCnpj; struct DadosCnpj; }

// "Cadastro de Clientes": one client with its contracts and equipment.
// Contract and equipment rows are saved on their own; the client only by "Gravar".
class TCadCliForm : public ui::EditorRegistro
{
    Q_OBJECT
public:
    // idcliente 0 starts a new client.
    explicit TCadCliForm(int idcliente, ClienteGravado* receptor = nullptr, QWidget* parent = nullptr);

    const db::Record& cliente() const { return registro(); }
    // The address city box takes a city chosen in the city lookup.
    void recebe_cidade(const QString& nome, int id);
    // A city known only by name (the postcode lookup) is looked up within the client's state.
    void define_cidade(const QString& nome);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool confere() override;
    void completa(db::Record& cliente) override;
    void salva(db::Record& cliente) override;
    void gravado() override;

private:
    QWidget* montaPrincipal();
    QWidget* montaOutros();
    QWidget* montaObservacoes();
    QWidget* montaExtras();
    QWidget* montaContratos();
    QWidget* montaEquipamentos();
    void abre();
    void ligaConsultas();
    void preencheCnpj(const consultas::DadosCnpj& d, QStringList& notas);
    // Rows of a client can be added once the client exists; otherwise it says so.
    bool existente(const QString& oQue);

    void regras();
    void verificaDocumento();
    void especieMudou();
    void codigoCondicao();

    ClienteGravado* receptor_;
    ui::EditorLinhas* contratos_ = nullptr;
    ui::EditorLinhas* equipamentos_ = nullptr;
    consultas::PainelCnpj* captcha_ = nullptr;
    QTabWidget* paginas_ = nullptr;
    QLineEdit *razao_ = nullptr, *documento_ = nullptr, *condCod_ = nullptr;
    QComboBox *tipo_ = nullptr, *uf_ = nullptr;
    CaixaCidade *cidade_ = nullptr, *entCidade_ = nullptr;
    QComboBox *status_ = nullptr, *especie_ = nullptr, *condDesc_ = nullptr;
    bool carregando_ = false;
};
